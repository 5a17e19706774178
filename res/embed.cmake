# Build step: writes the table of embedded resources (every file of resources.cmake as bytes,
# with its name and MIME type) as a C++ source file. Run as
#   cmake -DRES_DIR=<res folder> -DOUTPUT=<file.cpp> -P embed.cmake
include(${RES_DIR}/resources.cmake)

set(arrays "")
set(rows "")
set(index 0)
foreach(entry IN LISTS RV_RESOURCES)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 mime)
  list(GET fields 2 file)
  file(READ "${RES_DIR}/${file}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
  string(APPEND arrays "// ${file}\nconst unsigned char kResource${index}[${size}] = {\n    ${bytes}\n};\n\n")
  string(APPEND rows "    { \"${name}\", \"${mime}\", kResource${index}, ${size} },\n")
  math(EXPR index "${index} + 1")
endforeach()

set(content "// Generated at build time by res/embed.cmake from the files listed in res/resources.cmake.
// Do not edit: change the files in res/ instead.
#include \"app/resources.h\"

namespace {

${arrays}const rv::EmbeddedResource kResources[] = {
${rows}};

} // namespace

namespace rv {

std::span<const EmbeddedResource> EmbeddedResources()
{
    return kResources;
}

} // namespace rv
")
# Rewriting an unchanged file would rebuild the library for nothing.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
  if(previous STREQUAL content)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${content}")
