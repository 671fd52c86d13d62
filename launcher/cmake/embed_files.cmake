# Writes a C++ source that holds the given files as byte arrays, so the
# program carries its lesson without reading anything at run time.
# Runs in script mode (cmake -P) so it works the same for native and
# cross builds: nothing has to be compiled for the build machine first.
#
# Inputs: ROOT (folder the names are relative to), FILES (names relative to
# ROOT, slash-separated, joined by "|" or ";"), PREFIX (prepended to every stored
# name), OUTPUT (the .cpp to write).

foreach(var ROOT FILES PREFIX OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "embed_files.cmake: ${var} is not set")
  endif()
endforeach()

string(REPLACE "|" ";" FILES "${FILES}")

set(body "")
set(table "")
set(index 0)
foreach(name IN LISTS FILES)
  # Names end up inside a C++ string literal and are served as URL paths;
  # keep them to characters that need no escaping in either.
  if(NOT name MATCHES "^[A-Za-z0-9._/-]+$")
    message(FATAL_ERROR "embed_files.cmake: unsupported file name '${name}'")
  endif()
  set(path "${ROOT}/${name}")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "embed_files.cmake: missing ${path}")
  endif()
  file(SIZE "${path}" size)
  if(size EQUAL 0)
    # A zero-length array is not valid C++; keep one byte of storage and
    # record the real size in the table.
    set(bytes "0x00")
  else()
    file(READ "${path}" hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    # Break the single huge line so compilers and editors stay comfortable.
    string(REPEAT "0x..," 32 row)
    string(REGEX REPLACE "(${row})" "\\1\n" bytes "${bytes}")
  endif()
  string(APPEND body "alignas(16) const unsigned char file${index}[] = {\n${bytes}\n};\n\n")
  string(APPEND table "    {\"${PREFIX}${name}\", file${index}, ${size}u},\n")
  math(EXPR index "${index} + 1")
endforeach()

set(content "// Generated at build time from the built lesson files. Do not edit.
#include \"embedded_files.hpp\"

namespace {

${body}const mossbeam::StoredFile files[] = {
${table}};

}  // namespace

namespace mossbeam {

const Store& embeddedFiles() {
    static const Store store(std::vector<StoredFile>(std::begin(files), std::end(files)));
    return store;
}

}  // namespace mossbeam
")

# Only touch the output when it changes, so an unchanged lesson does not
# recompile the arrays.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL content)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${content}")
