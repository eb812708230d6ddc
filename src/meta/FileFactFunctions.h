// The script functions that give a file's facts: FileSize, FileDate, PhotoDate, PhotoTag,
// AudioTag.
#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace quillet {

class CBasic;
class CFileFacts;

/// The names as the script editor lists them among the functions.
const std::vector<std::string>& FileFactFunctionNames();

/// Registers the five functions on the interpreter; they ask facts about its current file
/// (which the caller sets before each name). facts must outlive the registration.
void RegisterFileFactFunctions(CBasic& basic, CFileFacts& facts);

/// strftime of a broken-down time; "" for an empty format or one whose result is too long.
std::string FormatTime(const std::tm& time, const std::string& format);
/// An EXIF time "YYYY:MM:DD HH:MM:SS" (the date alone also counts); false when malformed.
bool ParseExifTime(const std::string& text, std::tm& time);

}  // namespace quillet
