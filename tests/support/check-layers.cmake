# The rooms of src/ stand on each other: db <- ui <- accounts <- trips, cards,
# stock, docnumbers <- reports <- app. A file may include its own room and the
# rooms below it, never one above it nor a neighbour on its own floor: such an
# include would tie a window to what is built on top of it.
#
#   cmake -DSRC=<src folder> -P check-layers.cmake
set(floor_db 0)
set(floor_ui 1)
set(floor_accounts 2)
set(floor_trips 3)
set(floor_cards 3)
set(floor_stock 3)
set(floor_docnumbers 3)
set(floor_reports 4)
set(floor_app 5)

file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*.h ${SRC}/*.cpp)
set(wrong "")
foreach(f IN LISTS files)
  string(REGEX MATCH "^[a-z]+" room "${f}")
  if(NOT DEFINED floor_${room})
    continue()
  endif()
  file(STRINGS ${SRC}/${f} includes REGEX "^#include \"[a-z]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([a-z]+)/.*" "\\1" target "${line}")
    if(NOT DEFINED floor_${target} OR target STREQUAL room)
      continue()
    endif()
    if(NOT floor_${target} LESS floor_${room})
      string(APPEND wrong "  ${f}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(wrong)
  message(FATAL_ERROR "A room includes one above it or beside it:\n${wrong}")
endif()
message(STATUS "Every include runs downwards.")
