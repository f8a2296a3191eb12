// The text of a message box, put together the same way for every platform.
#include "dialog/view.h"

namespace orv {

std::string Message_text(const Message& message, std::string_view decoded_file_line, LineEnd ends) {
    std::string whole = message.text;
    whole.append(decoded_file_line);
    const char* line_end = ends == LineEnd::CrLf ? "\r\n" : "\n";
    std::string out;
    out.reserve(whole.size() + 8);
    for (std::size_t i = 0; i < whole.size(); ++i) {
        const char c = whole[i];
        if (c == '\r') {
            if (i + 1 < whole.size() && whole[i + 1] == '\n') ++i;
            out.append(line_end);
        } else if (c == '\n') {
            out.append(line_end);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace orv
