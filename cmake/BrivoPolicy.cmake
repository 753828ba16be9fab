# One compile policy for every library, test and benchmark of the project.
add_library(brivo_policy INTERFACE)
target_compile_options(brivo_policy INTERFACE
  -Wall -Wextra -Wold-style-cast -Wnon-virtual-dtor)
target_compile_definitions(brivo_policy INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_URL_CAST_FROM_STRING)
if(BRIVO_SANITIZE)
  target_compile_options(brivo_policy INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(brivo_policy INTERFACE -fsanitize=address,undefined)
endif()
if(BRIVO_PAKIRANA_IZVEDBA)
  target_compile_definitions(brivo_policy INTERFACE BRIVO_PAKIRANA_IZVEDBA=1)
endif()

# add_library() refuses an empty source list; a layer whose modules have not
# been written yet still gets a library so that others can link it.
function(brivo_prazan_izvor out)
  set(f ${CMAKE_CURRENT_BINARY_DIR}/${out}_prazno.cpp)
  if(NOT EXISTS ${f})
    file(WRITE ${f} "// empty translation unit\n")
  endif()
  set(${out} ${f} PARENT_SCOPE)
endfunction()
