#pragma once
// What a conforming XML reader (Python's ElementTree, on expat) reads from files, as
// tests/data/xml/read_with_python.py writes it: for each file "read" or "refused", then one line
// for each element.
#include <cstdio>
#include <string>
#include <vector>

using PythonXMLReading = std::vector<std::string>;

inline std::vector<PythonXMLReading> readWithPython(const std::vector<std::string>& files) {
    std::string command = "/usr/bin/python3 '" + std::string(KESTROVA_TEST_DATA) + "/xml/read_with_python.py'";
    for (const std::string& file : files) command += " '" + file + "'";
    std::vector<PythonXMLReading> readings(1);
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        if (text == "end") readings.emplace_back();
        else readings.back().push_back(text);
    }
    pclose(pipe);
    readings.pop_back();
    return readings;
}
