// Normalization and transliteration with ICU, on UTF-8 bytes in and out.
#include "platform/UnicodeText.h"

#include <algorithm>
#include <memory>

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "platform/Utf8.h"

namespace quillet::unicode {

namespace {

icu::UnicodeString FromUtf8(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
}

std::string ToUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

/// ICU's data for a form is built in, so getting an instance only fails when ICU itself is
/// broken; the text then stays as it is.
bool Normalize(const icu::Normalizer2* (*instance)(UErrorCode&), std::string_view text,
               std::string& out) {
    out.assign(text.data(), text.size());
    if (!utf8::IsValid(text)) return false;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = instance(status);
    if (U_FAILURE(status) || normalizer == nullptr) return true;
    icu::UnicodeString result = normalizer->normalize(FromUtf8(text), status);
    if (U_SUCCESS(status)) out = ToUtf8(result);
    return true;
}

bool IsReservedDeviceName(std::string_view base) {
    auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; };
    std::string name;
    for (char c : base) name += upper(c);
    for (const char* reserved : {"CON", "PRN", "AUX", "NUL"})
        if (name == reserved) return true;
    return name.size() == 4 && (name.compare(0, 3, "COM") == 0 || name.compare(0, 3, "LPT") == 0) &&
           name[3] >= '1' && name[3] <= '9';
}

}  // namespace

bool ToNfc(std::string_view text, std::string& out) {
    return Normalize(&icu::Normalizer2::getNFCInstance, text, out);
}

bool ToNfd(std::string_view text, std::string& out) {
    return Normalize(&icu::Normalizer2::getNFDInstance, text, out);
}

bool RemoveAccents(std::string_view text, std::string& out) {
    std::string decomposed;
    if (!ToNfd(text, decomposed)) {
        out.assign(text.data(), text.size());
        return false;
    }
    std::string bare;
    bare.reserve(decomposed.size());
    size_t i = 0;
    while (i < decomposed.size()) {
        uint32_t code = 0;
        const int length = utf8::DecodeSequence(decomposed, i, code);
        if (u_charType(UChar32(code)) != U_NON_SPACING_MARK) bare.append(decomposed, i, size_t(length));
        i += size_t(length);
    }
    return ToNfc(bare, out);
}

bool ToAscii(std::string_view text, std::string& out) {
    out.assign(text.data(), text.size());
    if (!utf8::IsValid(text)) return false;
    // One transliterator for the whole program: building it reads ICU's rule data.
    static const std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createInstance(
            "Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
        if (U_FAILURE(status)) made.reset();
        return made;
    }();
    // Part by part between the line's own slashes: a slash the transliteration makes of
    // another script's ("／", "⁄") would move the file into a folder.
    std::string latin;
    for (size_t start = 0;;) {
        const size_t slash = std::min(text.find('/', start), text.size());
        std::string part(text.substr(start, slash - start));
        if (transliterator) {
            icu::UnicodeString converted = FromUtf8(part);
            transliterator->transliterate(converted);
            part = ToUtf8(converted);
            std::replace(part.begin(), part.end(), '/', '_');
        }
        latin += part;
        if (slash == text.size()) break;
        latin += '/';
        start = slash + 1;
    }
    out.clear();
    for (size_t i = 0; i < latin.size();) {
        const auto byte = static_cast<unsigned char>(latin[i]);
        if (byte < 0x80) {
            out += latin[i++];
            continue;
        }
        uint32_t code = 0;
        const int length = utf8::DecodeSequence(latin, i, code);
        out += '_';
        i += size_t(length > 0 ? length : 1);
    }
    return true;
}

bool SafeWindowsCharacters(std::string_view text, std::string& out) {
    out.assign(text.data(), text.size());
    if (!utf8::IsValid(text)) return false;
    std::string safe;
    safe.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        uint32_t code = 0;
        const int length = utf8::DecodeSequence(text, i, code);
        const bool refused = code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0) ||
                             (code < 0x80 && std::string_view("\"*:<>?\\|").find(char(code)) !=
                                                 std::string_view::npos);
        if (refused) safe += '_';
        else safe.append(text, i, size_t(length));
        i += size_t(length);
    }
    out = std::move(safe);
    return true;
}

bool SafeWindowsName(std::string_view text, std::string& out) {
    std::string safe;
    if (!SafeWindowsCharacters(text, safe)) {
        out = std::move(safe);
        return false;
    }
    while (!safe.empty() && (safe.back() == '.' || safe.back() == ' ')) safe.pop_back();
    const size_t dot = safe.find('.');
    if (IsReservedDeviceName(std::string_view(safe).substr(0, dot)))
        safe.insert(dot == std::string::npos ? safe.size() : dot, "_");
    out = safe.empty() && !text.empty() ? "_" : safe;
    return true;
}

size_t DecomposedText::OriginOf(size_t offset) const {
    auto it = std::lower_bound(aBoundaries.begin(), aBoundaries.end(), offset);
    if (it == aBoundaries.end() || *it != offset) return std::string::npos;
    return aOrigins[size_t(it - aBoundaries.begin())];
}

namespace {

bool NormalizeWithOffsets(const icu::Normalizer2* (*instance)(UErrorCode&), std::string_view text,
                          DecomposedText& out) {
    out.strText.clear();
    out.aBoundaries.assign(1, 0);
    out.aOrigins.assign(1, 0);
    if (!utf8::IsValid(text)) return false;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = instance(status);
    if (U_FAILURE(status) || nfd == nullptr) return false;
    // The text falls into pieces at every character with a normalization boundary before it;
    // each piece decomposes on its own, so the pieces' ends are shared places of both texts.
    size_t pieceStart = 0;
    auto flush = [&](size_t pieceEnd) {
        if (pieceEnd == pieceStart) return;
        const std::string_view piece = text.substr(pieceStart, pieceEnd - pieceStart);
        bool inert = true;
        for (size_t i = 0; i < piece.size() && inert;) {
            uint32_t code = 0;
            const int length = utf8::DecodeSequence(piece, i, code);
            inert = code < 0x80 || nfd->isInert(UChar32(code));
            i += size_t(length);
        }
        if (inert) {
            out.strText.append(piece);
        } else {
            UErrorCode pieceStatus = U_ZERO_ERROR;
            icu::UnicodeString decomposed = nfd->normalize(FromUtf8(piece), pieceStatus);
            if (U_SUCCESS(pieceStatus)) decomposed.toUTF8String(out.strText);
            else out.strText.append(piece);
        }
        out.aBoundaries.push_back(out.strText.size());
        out.aOrigins.push_back(pieceEnd);
        pieceStart = pieceEnd;
    };
    for (size_t i = 0; i < text.size();) {
        uint32_t code = 0;
        const int length = utf8::DecodeSequence(text, i, code);
        if (i > pieceStart && nfd->hasBoundaryBefore(UChar32(code))) flush(i);
        i += size_t(length);
    }
    flush(text.size());
    return true;
}

}  // namespace

bool Decompose(std::string_view text, DecomposedText& out) {
    return NormalizeWithOffsets(&icu::Normalizer2::getNFDInstance, text, out);
}

bool Compose(std::string_view text, DecomposedText& out) {
    return NormalizeWithOffsets(&icu::Normalizer2::getNFCInstance, text, out);
}

bool SameText(std::string_view a, std::string_view b) {
    std::string na, nb;
    return ToNfd(a, na) && ToNfd(b, nb) && na == nb;
}

}  // namespace quillet::unicode
