#!/usr/bin/env python3
"""Reads each XML file named on the command line as a conforming reader does (Python's ElementTree,
on expat) and prints, for each file, "read" or "refused", then one line for each element in
document order, then "end". An element's line holds its name, its attributes in document order as
name=value, and "|" before its text, or "|-" when it has none but blanks; every string is written
as the hexadecimal of its UTF-8."""
import sys
import xml.etree.ElementTree as ElementTree


def hexadecimal(text):
    return text.encode("utf-8").hex()


for path in sys.argv[1:]:
    try:
        root = ElementTree.parse(path).getroot()
    except (ElementTree.ParseError, ValueError, LookupError):
        print("refused")
        print("end")
        continue
    print("read")
    for element in root.iter():
        fields = [hexadecimal(element.tag)]
        fields += [hexadecimal(name) + "=" + hexadecimal(value) for name, value in element.attrib.items()]
        text = element.text
        fields.append("|" + (hexadecimal(text) if text and text.strip(" \t\r\n") else "-"))
        print(" ".join(fields))
    print("end")
