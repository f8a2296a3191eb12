// Fuzz target: the interface file reader and the result writer on arbitrary bytes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/run_state.h"
#include "hostio/reader.h"
#include "hostio/writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orv::RunState rs;
    rs.empty_lists();
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    orv::ReadResult r = orv::Read_interface_bytes(rs, bytes, nullptr);
    if (r.status == orv::ReadStatus::Ok) {
        std::string result = orv::Result_text(rs, 0, 0);
        if (result.compare(0, 4, "hd\r\n") != 0) std::abort();
        // Whatever was read must read back: the tool's own result is valid input again.
        orv::RunState again;
        again.empty_lists();
        std::string body = "#\r\n" + result.substr(4);
        if (orv::Read_interface_bytes(again, body, nullptr).status != orv::ReadStatus::Ok)
            std::abort();
    }
    return 0;
}
