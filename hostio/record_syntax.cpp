// The record syntax shared by the interface file reader and the result file writers.
#include "hostio/record_syntax.h"

#include <cstring>
#include <initializer_list>

#include "core/conversions.h"

namespace orv::syntax {

BodyLine Classify_body_line(std::string_view line) {
    if (line.empty()) return BodyLine::Unknown;
    // A one-byte line has a one-byte key, which no two-letter key matches.
    const char second = line.size() >= 2 ? line[1] : '\0';
    switch (line[0]) {
        case 'l':
            switch (second) {
                case 'y': return BodyLine::Layer;
                case 'g': return BodyLine::LayerGroup;
                case 'w': return BodyLine::LineWidth;
                case 'c': return BodyLine::LineColour;
                case 't': return BodyLine::LineType;
                default: return BodyLine::Unknown;
            }
        case 'p':
            if (second == 'n') return BodyLine::PointKind;
            if (second == 't') return BodyLine::Point;
            if (second == 'l') return BodyLine::PassAlone;
            return BodyLine::Unknown;
        case 'c':
            switch (second) {
                case 'n':
                case 'h':
                case 'v':
                case 's':
                case 'r':
                case 'o':
                case 'p':
                case 't':
                case 'z':
                case '2': return BodyLine::PassWithGroup;
                case 'i': return BodyLine::Circle;
                default: return BodyLine::Unknown;
            }
        case 's':
            if (second == 'c') return BodyLine::Solid;
            if (second == 'l' || second == 'g') return BodyLine::PassWithColour;
            return BodyLine::Unknown;
        case '#': return line.size() == 1 ? BodyLine::PassAlone : BodyLine::Unknown;
        case 'z':
            return second >= '1' && second <= '4' ? BodyLine::PassAlone : BodyLine::Unknown;
        case 'B': return second == 'L' ? BodyLine::PassAlone : BodyLine::Unknown;
        case 'm':
            return line.size() >= 3 && second == 's' && line[2] == 'g' ? BodyLine::PassAlone
                                                                      : BodyLine::Unknown;
        case ' ': return BodyLine::LineSegment;
        default: return BodyLine::Unknown;
    }
}

void Split_tokens(std::string_view line, Tokens& tokens) {
    tokens.count = 0;
    const char* p = line.data();
    const char* end = p + line.size();
    for (;;) {
        const void* hit = p == end ? nullptr : std::memchr(p, ' ', static_cast<std::size_t>(end - p));
        const char* blank = hit ? static_cast<const char*>(hit) : end;
        if (tokens.count < Tokens::kMaxTokens)
            tokens.item[tokens.count] = std::string_view(p, static_cast<std::size_t>(blank - p));
        ++tokens.count;
        if (blank == end) return;
        p = blank + 1;
    }
}

namespace {

void append_key(std::string& out, const char (&key)[3]) { out.append(key, 2); }

void append_numbers(std::string& out, std::initializer_list<double> values) {
    for (double v : values) {
        out.push_back(' ');
        Append_Num(out, v);
    }
}

}  // namespace

void Append_layer_group_line(std::string& out, std::uint8_t lg) {
    append_key(out, "lg");
    Append_Hex(out, lg);
    out.append(kLineEnd);
}

void Append_layer_line(std::string& out, std::uint8_t ly) {
    append_key(out, "ly");
    Append_Hex(out, ly);
    out.append(kLineEnd);
}

void Append_line_type_line(std::string& out, std::uint8_t lt) {
    append_key(out, "lt");
    Append_Num(out, static_cast<long long>(lt));
    out.append(kLineEnd);
}

void Append_colour_line(std::string& out, std::string_view lc) {
    append_key(out, "lc");
    out.append(lc);
    out.append(kLineEnd);
}

void Append_width_line(std::string& out, std::int16_t lw) {
    append_key(out, "lw");
    Append_Num(out, static_cast<long long>(lw));
    out.append(kLineEnd);
}

void Append_point_kind_line(std::string& out, std::string_view color) {
    append_key(out, "pn");
    out.append(color);
    out.append(kLineEnd);
}

void Append_circle_record(std::string& out, double x1, double y1, double Hankei) {
    append_key(out, "ci");
    append_numbers(out, {x1, y1, Hankei});
    out.append(kLineEnd);
}

void Append_arc_record(std::string& out, double x1, double y1, double Hankei, double S_kaku,
                       double E_kaku, double Henpei, double Katamuki) {
    append_key(out, "ci");
    append_numbers(out, {x1, y1, Hankei, S_kaku, E_kaku, Henpei, Katamuki});
    out.append(kLineEnd);
}

void Append_point_record(std::string& out, double x1, double y1) {
    append_key(out, "pt");
    append_numbers(out, {x1, y1});
    out.append(kLineEnd);
}

void Append_solid_record(std::string& out, double x1, double y1, double Hankei, double Henpei,
                         double Katamuki, double S_kaku, double EnkoKaku, std::int16_t Flag) {
    append_key(out, "sc");
    append_numbers(out, {x1, y1, Hankei, Henpei, Katamuki, S_kaku, EnkoKaku});
    out.push_back(' ');
    Append_Num(out, static_cast<long long>(Flag));
    out.append(kLineEnd);
}

}  // namespace orv::syntax
