# Turns reference_m5.tsv (assembly, name, length, m5) into a C++ table of the two builds whose
# alignments are accepted. Run as: cmake -DIN=... -DOUT=... -P reference_m5_tables.cmake
file(STRINGS "${IN}" lines)
set(body "")
set(count 0)
foreach(line IN LISTS lines)
  string(REPLACE "\t" ";" fields "${line}")
  list(GET fields 0 assembly)
  if(assembly STREQUAL "GRCh38" OR assembly STREQUAL "GRCh37")
    list(GET fields 1 name)
    list(GET fields 3 m5)
    if(NOT m5 MATCHES "^[0-9a-f]+$")
      message(FATAL_ERROR "Bad checksum for ${assembly} ${name}: ${m5}")
    endif()
    string(LENGTH "${m5}" m5len)
    if(NOT m5len EQUAL 32)
      message(FATAL_ERROR "Bad checksum for ${assembly} ${name}: ${m5}")
    endif()
    string(APPEND body "    {ReferenceBuild::${assembly}, \"${name}\", \"${m5}\"},\n")
    math(EXPR count "${count} + 1")
  endif()
endforeach()
if(NOT count EQUAL 50)
  message(FATAL_ERROR "Expected 25 sequences per build in ${IN}, found ${count} in all")
endif()
file(WRITE "${OUT}.tmp" "// Generated from reference_m5.tsv; do not edit.
#pragma once

#include <array>

#include \"app/upload/reference_build.h\"

namespace ov::upload {

inline constexpr std::array<ReferenceSequence, ${count}> kReferenceSequences{{
${body}}};

}  // namespace ov::upload
")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
