// Fuzz target: the interface file reader and the result writer on arbitrary bytes. Whatever the
// reader takes comes out as a result that is valid input again, with every element and passed
// line; after one such round the result is a fixed point. Reading in parts, and writing elements
// back as they were read, change nothing.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/run_state.h"
#include "hostio/reader.h"
#include "hostio/writer.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

std::int64_t Element_count(const orv::RunState& rs) {
    return std::int64_t{rs.En_List.n()} + rs.Enko_List.n() + rs.Daen_List.n() + rs.Daenko_List.n() +
           rs.Ten_List.n() + rs.Sc_List.n();
}

// The passed lines of a result's Other_Text: every line but the attribute lines, which the
// reader writes afresh before each passed line and never passes on itself.
std::vector<std::string_view> Passed_lines(std::string_view text) {
    std::vector<std::string_view> out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        const std::string_view line = text.substr(at, end - at);
        const std::string_view key = line.substr(0, 2);
        if (key != "lg" && key != "ly" && key != "lc" && key != "lt" && key != "lw" && key != "pn")
            out.push_back(line);
        at = end + 2;
    }
    return out;
}

// The tool's own result read back as the body of an interface file.
struct Round {
    orv::RunState rs;
    orv::ReadResult read;
    std::string result;
};
void Read_and_write(Round& r, std::string_view bytes) {
    r.rs.empty_lists();
    r.read = orv::Read_interface_bytes(r.rs, bytes, nullptr);
    if (r.read.status == orv::ReadStatus::Ok) r.result = orv::Result_text(r.rs, 0, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Round first;
    Read_and_write(first, bytes);
    require(first.read.status != orv::ReadStatus::FileError);

    // Read in small parts in parallel, and so with every kind written back as it was
    // read rather than stored: the same outcome and the same result.
    for (int keep = 0; keep < 2; ++keep) {
        orv::RunState rs;
        rs.empty_lists();
        rs.Share.workers = 3;
        rs.Share.min_part_bytes = 1;
        if (keep) rs.Keep_As_Read.fill(true);
        const orv::ReadResult read = orv::Read_interface_bytes(rs, bytes, nullptr);
        require(read.status == first.read.status);
        require(read.bad_line == first.read.bad_line && read.error == first.read.error);
        if (read.status == orv::ReadStatus::Ok) require(orv::Result_text(rs, 0, 0) == first.result);
    }
    if (first.read.status != orv::ReadStatus::Ok) return 0;

    // "hd", then only whole lines; nothing of the file is kept that the host cannot take back.
    const std::string& result = first.result;
    require(result.compare(0, 4, "hd\r\n") == 0);
    require(result.size() >= 2 && result.compare(result.size() - 2, 2, "\r\n") == 0);
    require(std::memchr(result.data(), '\0', result.size()) == nullptr);
    // Nothing is converted, so keeping the sources changes nothing.
    require(orv::Result_text(first.rs, 0, 1) == result);

    // The result is valid input again and gives back every element; after this first round,
    // which writes every number in the tool's own spelling, the result no longer changes.
    Round second;
    Read_and_write(second, "#\r\n" + result.substr(4));
    require(second.read.status == orv::ReadStatus::Ok);
    // An arc may come back as a whole turn, which is passed on rather than stored; nothing is
    // dropped, and the passed lines of the file lead those of the result.
    require(Element_count(second.rs) <= Element_count(first.rs));
    const std::vector<std::string_view> passed = Passed_lines(first.rs.Other_Text);
    const std::vector<std::string_view> passed_again = Passed_lines(second.rs.Other_Text);
    require(passed_again.size() >= passed.size());
    require(std::equal(passed.begin(), passed.end(), passed_again.begin()));
    require(Element_count(second.rs) + static_cast<std::int64_t>(passed_again.size()) ==
            Element_count(first.rs) + static_cast<std::int64_t>(passed.size()));
    Round third;
    Read_and_write(third, "#\r\n" + second.result.substr(4));
    require(third.read.status == orv::ReadStatus::Ok);
    require(third.result == second.result);
    require(Element_count(third.rs) == Element_count(second.rs));
    return 0;
}
