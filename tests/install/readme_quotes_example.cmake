# The README shows the example game as it is in examples/, whole.
file(READ ${SOURCE_DIR}/README.md readme)
file(READ ${SOURCE_DIR}/examples/lantern_garden.cpp example)
string(FIND "${readme}" "```cpp\n${example}```" at)
if(at EQUAL -1)
    message(FATAL_ERROR "README.md does not quote examples/lantern_garden.cpp as it is")
endif()
