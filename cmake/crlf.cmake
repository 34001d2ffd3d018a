# Writes the text file INPUT to OUTPUT with CR LF line ends, as Windows programs such as Notepad
# show text: cmake -DINPUT=FILE -DOUTPUT=FILE -P crlf.cmake. A line that ends in CR LF already
# keeps it.
file(READ "${INPUT}" text)
string(REGEX REPLACE "\r?\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
