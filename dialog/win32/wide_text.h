// Texts between the tool and the wide-character API of Windows: the UTF-8 captions and messages,
// the file lines in the system's ANSI code page, and UTF-16 for the system.
#pragma once

#include <string>
#include <string_view>

namespace orv::win32 {

std::wstring Wide_from_utf8(std::string_view utf8);
std::string Utf8_from_wide(std::wstring_view wide);
// Bytes of a file line in the system's ANSI code page (Shift_JIS on a Japanese Windows), as the
// system itself reads them.
std::wstring Wide_from_ansi(std::string_view bytes);

}  // namespace orv::win32
