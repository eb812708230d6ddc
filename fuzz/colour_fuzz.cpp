// Reads the colour codes of arbitrary output lines and wraps them to a width from the input:
// wrapping must end, keep every code and every non-blank character in order, break only at
// blanks or between characters, and the laid-out rows must show exactly the wrapped text.
//
// Input: byte 0 is the character width (0 to 15 pixels), bytes 1-2 the row width (-8 to 1015,
// little-endian, modulo), the rest is the line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "script/COutputListModel.h"

namespace {

using quillet::OUTPUT_CODE_CHAR;
using quillet::OUTPUT_ROW_BREAK;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "colour_fuzz: %s\n", what);
    std::abort();
}

void Check(bool ok, const char* what) {
    if (!ok) Fail(what);
}

/// Length of the well-formed UTF-8 sequence at s[i] (the table of well-formed byte sequences
/// of the Unicode standard), else 1.
size_t SequenceLength(std::string_view s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c == 0xE0) n = 3, lo = 0xA0;
    else if (c == 0xED) n = 3, hi = 0x9F;
    else if (c >= 0xE1 && c <= 0xEF) n = 3;
    else if (c == 0xF0) n = 4, lo = 0x90;
    else if (c == 0xF4) n = 4, hi = 0x8F;
    else if (c >= 0xF1 && c <= 0xF3) n = 4;
    else return 1;
    if (i + n > s.size() || b(i + 1) < lo || b(i + 1) > hi) return 1;
    for (size_t k = 2; k < n; ++k)
        if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 1;
    return n;
}

/// A line taken apart as the painter reads it.
struct CParts {
    std::vector<std::string> aCodes;      ///< every colour code, in order
    std::string strVisible;               ///< the other bytes, row breaks included
    std::vector<std::string> aRows;       ///< the visible bytes between row breaks
    std::vector<int> aRowChars;           ///< the characters of each row
    std::vector<std::string> aSequences;  ///< the multi-byte characters, in order
};

CParts TakeApart(const std::string& s) {
    std::vector<bool> aBoundary(s.size() + 1, false);
    for (size_t i = 0; i < s.size(); i += SequenceLength(s, i)) aBoundary[i] = true;
    aBoundary[s.size()] = true;

    CParts parts;
    parts.aRows.emplace_back();
    parts.aRowChars.push_back(0);
    for (size_t i = 0; i < s.size();) {
        Check(quillet::Utf8CharLength(s, i) == int(SequenceLength(s, i)),
              "Utf8CharLength differs from the standard's sequences");
        if (s[i] == OUTPUT_CODE_CHAR) {
            const quillet::ColourCode code = quillet::ParseColourCode(std::string_view(s).substr(i));
            Check(code.nConsumed >= 1 && size_t(code.nConsumed) <= s.size() - i,
                  "a colour code takes nothing or more than the line");
            Check(aBoundary[i + size_t(code.nConsumed)], "a colour code ends inside a character");
            Check(code.nText >= -9 && code.nText <= 99 && code.nBack >= -9 && code.nBack <= 99,
                  "a colour index outside what two characters can say");
            parts.aCodes.push_back(s.substr(i, size_t(code.nConsumed)));
            i += size_t(code.nConsumed);
            continue;
        }
        const size_t n = SequenceLength(s, i);
        if (n > 1) parts.aSequences.push_back(s.substr(i, n));
        parts.strVisible.append(s, i, n);
        if (s[i] == OUTPUT_ROW_BREAK) {
            parts.aRows.emplace_back();
            parts.aRowChars.push_back(0);
        } else {
            parts.aRows.back().append(s, i, n);
            ++parts.aRowChars.back();
        }
        i += n;
    }
    return parts;
}

std::string WithoutBlanksAndBreaks(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != OUTPUT_ROW_BREAK) out += c;
    return out;
}

size_t CountOf(const std::string& s, char c) {
    size_t n = 0;
    for (char d : s) n += d == c;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize < 3) return 0;
    const int nCharWidth = pData[0] % 16;
    const int nWidth = int((pData[1] | unsigned(pData[2]) << 8) % 1024) - 8;
    const std::string strLine(reinterpret_cast<const char*>(pData) + 3, nSize - 3);
    const quillet::CFixedPitchMeasurer measurer(nCharWidth);

    const CParts before = TakeApart(strLine);
    std::string strWrapped = strLine;
    const int nRows = quillet::WrapRow(strWrapped, nWidth, measurer);
    const CParts after = TakeApart(strWrapped);

    // Codes and characters stay as they were, in order; breaks only take the place of blanks
    // or go in between characters.
    Check(after.aCodes == before.aCodes, "wrapping changed the colour codes");
    Check(after.aSequences == before.aSequences, "wrapping split a UTF-8 character");
    Check(WithoutBlanksAndBreaks(after.strVisible) == WithoutBlanksAndBreaks(before.strVisible),
          "wrapping lost, changed or moved a visible character");
    Check(strWrapped.size() >= strLine.size(), "wrapping removed bytes");
    const size_t nInserted = strWrapped.size() - strLine.size();
    const size_t nBlanksBefore = CountOf(before.strVisible, ' ');
    const size_t nBlanksAfter = CountOf(after.strVisible, ' ');
    const size_t nBreaksBefore = CountOf(before.strVisible, OUTPUT_ROW_BREAK);
    const size_t nBreaksAfter = CountOf(after.strVisible, OUTPUT_ROW_BREAK);
    Check(nBlanksAfter <= nBlanksBefore &&
              nBreaksAfter == nBreaksBefore + (nBlanksBefore - nBlanksAfter) + nInserted,
          "a row break neither replaces a blank nor goes between characters");
    Check(nRows >= 1 && size_t(nRows) == after.aRows.size(),
          "the row count differs from the rows the text holds");

    // Rows that fit as they are stay untouched. (A row's characters, counted one by one, are
    // never fewer than what measuring any part of it counts.)
    bool bAllFit = true;
    for (int nChars : before.aRowChars) bAllFit = bAllFit && nChars * nCharWidth < nWidth;
    if (bAllFit || strLine.empty())
        Check(strWrapped == strLine, "a line whose rows fit was wrapped");

    // The laid-out rows show the wrapped rows, top-down, with palette colours only.
    quillet::COutputListModel model;
    model.AddLine(strLine);
    const std::vector<quillet::OutputRow> aLaidOut =
        model.LayoutRows(nWidth, nRows, 1, measurer);
    Check(aLaidOut.size() == size_t(nRows), "the layout has another number of rows");
    for (size_t r = 0; r < aLaidOut.size(); ++r) {
        Check(aLaidOut[r].nTop == int(r), "a laid-out row stands at the wrong place");
        std::string strText;
        for (const quillet::OutputSegment& segment : aLaidOut[r].aSegments) {
            Check(!segment.strText.empty(), "an empty segment");
            Check((segment.nText == quillet::OUTPUT_COLOUR_DEFAULT ||
                   quillet::IsPaletteIndex(segment.nText)) &&
                      (segment.nBack == quillet::OUTPUT_COLOUR_DEFAULT ||
                       quillet::IsPaletteIndex(segment.nBack)),
                  "a segment with a colour outside the palette");
            strText += segment.strText;
        }
        Check(strText == after.aRows[r], "a laid-out row shows other text than its row");
    }
    return 0;
}
