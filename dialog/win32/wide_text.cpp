// Conversions of texts to and from UTF-16 through the system's own tables.
#include "dialog/win32/wide_text.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <climits>

namespace orv::win32 {
namespace {

// The texts here are captions, messages and single file lines; one longer than the API can
// count (2^31 bytes) gives an empty text rather than a cut one.
std::wstring to_wide(UINT code_page, std::string_view bytes) {
    std::wstring out;
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return out;
    const int length = static_cast<int>(bytes.size());
    const int wide = MultiByteToWideChar(code_page, 0, bytes.data(), length, nullptr, 0);
    if (wide <= 0) return out;
    out.resize(static_cast<std::size_t>(wide));
    MultiByteToWideChar(code_page, 0, bytes.data(), length, out.data(), wide);
    return out;
}

}  // namespace

std::wstring Wide_from_utf8(std::string_view utf8) {
    return to_wide(CP_UTF8, utf8);
}

std::wstring Wide_from_ansi(std::string_view bytes) {
    return to_wide(CP_ACP, bytes);
}

std::string Utf8_from_wide(std::wstring_view wide) {
    std::string out;
    if (wide.empty() || wide.size() > static_cast<std::size_t>(INT_MAX)) return out;
    const int length = static_cast<int>(wide.size());
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return out;
    out.resize(static_cast<std::size_t>(bytes));
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, out.data(), bytes, nullptr, nullptr);
    return out;
}

}  // namespace orv::win32
