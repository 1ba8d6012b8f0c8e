#pragma once
// Shortening file names to a display width.
#include <functional>
#include <string>

// Text width as the caller's display measures it.
using TTextMeasure = std::function<int(const std::string&)>;

// fileName as it fits into maxWidth: leading folders give way to "..." one by one
// ("/a/b/c/f.txt" -> "/.../b/c/f.txt" -> "/.../c/f.txt" -> "/.../f.txt"), then the folder part
// goes (".../f.txt", "f.txt"); a bare name that is still too wide is cut at its end and gets
// "..." ("LongUnitN...").
std::string MinimizeName(const std::string& fileName, int maxWidth, const TTextMeasure& measure);
