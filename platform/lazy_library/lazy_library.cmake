# ov_lazy_library(name SOURCES ... LIBS ... EXPORTS map): a shared library of the program loaded
# through ov::lazy::entry, exporting only the symbols in the version script `map`.
function(ov_lazy_library name)
  cmake_parse_arguments(L "" "EXPORTS" "SOURCES;LIBS" ${ARGN})
  ov_module(${name} SHARED SOURCES ${L_SOURCES} PRIVATE_LIBS ${L_LIBS})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_options(${name} PRIVATE -Wl,--version-script=${L_EXPORTS} -Wl,-O1 -Wl,--as-needed)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${L_EXPORTS})
endfunction()
