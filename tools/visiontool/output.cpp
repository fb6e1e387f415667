/*
 * output.cpp - tables and JSON lines on standard output.
 */
#include "output.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace visiontool {

namespace {

std::string Scalar(const Record& v) {
    // Strings are returned without the quotes and escapes that dump() would add; integers,
    // booleans and null go through dump() below.
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_float()) {
        // Six fixed decimals avoid exponents in the table, at the cost of tiny values: 0.0000001
        // prints as 0.0.
        std::ostringstream s;
        s.precision(6);
        s << std::fixed << v.get<double>();
        std::string t = s.str();
        // 3.500000 -> 3.5, 2.000000 -> 2.0
        while (t.size() > 2 && t.back() == '0' && t[t.size() - 2] != '.') t.pop_back();
        return t;
    }
    return v.dump();
}

bool IsFlat(const Record& v) {
    // An empty array counts as flat, so it prints as a name with nothing after it.
    return v.is_array() && std::all_of(v.begin(), v.end(), [](const Record& e) { return e.is_primitive(); });
}

void Format(const Record& record, int indent, std::ostringstream& out) {
    size_t width = 0;
    // The width covers the keys of this level only, so each nested record aligns its own values.
    // key() throws on a non-empty array, so the record has to be an object.
    for (auto it = record.begin(); it != record.end(); ++it) width = std::max(width, it.key().size());
    const std::string pad(size_t(indent), ' ');
    for (auto it = record.begin(); it != record.end(); ++it) {
        const Record& v = it.value();
        out << pad << it.key();
        if (v.is_object()) {
            out << "\n";
            Format(v, indent + 2, out);
        } else if (v.is_array() && !IsFlat(v)) {
            out << "\n";
            int i = 0;
            for (const Record& e : v) {
                out << pad << "  [" << i++ << "]\n";
                // Objects recurse below their "[i]" line; scalars and inner arrays are written as
                // one line of JSON.
                if (e.is_object())
                    Format(e, indent + 4, out);
                else
                    out << pad << "    " << e.dump() << "\n";
            }
        } else {
            // Values start two columns after the longest key: with keys "x" and "radius", x gets 7
            // spaces and radius 2.
            out << std::string(width - it.key().size() + 2, ' ');
            if (v.is_array()) {
                std::string sep;
                for (const Record& e : v) {
                    out << sep << Scalar(e);
                    sep = ", ";
                }
            } else {
                out << Scalar(v);
            }
            out << "\n";
        }
    }
}

}  // namespace

void AddOutputOptions(CLI::App* cmd, OutputOptions* options) {
    // CLI11 writes through this reference during parsing, so *options must still exist then.
    cmd->add_flag("--json", options->json, "print one JSON object per image on one line instead of a table");
}

std::string FormatTable(const Record& record) {
    std::ostringstream out;
    Format(record, 0, out);
    return out.str();
}

void PrintRecord(const Record& record, const OutputOptions& options) {
    const std::string text = options.json ? record.dump() + "\n" : FormatTable(record);
    std::fputs(text.c_str(), stdout);
    // Flushing per record makes each image's result appear at once, even when standard output is a
    // pipe.
    std::fflush(stdout);
}

}  // namespace visiontool
