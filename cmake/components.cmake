# How the project's own code is built: the options every target of it takes, and the
# component libraries, each with an include root of its own.

# Warnings, and the sanitizers when asked for. Each target of the project's code links
# this target, so that nothing else in the build gets the options unasked.
add_library(voxibar_options INTERFACE)
target_compile_options(voxibar_options INTERFACE -Wall -Wextra)
if(VOXIBAR_SANITIZE)
  target_compile_options(voxibar_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(voxibar_options INTERFACE -fsanitize=address,undefined)
endif()

# Gives target the include root of folder (a path from the source root, such as
# console/files): a folder of the build tree that holds nothing but a link to folder,
# under folder's own path, so that "console/files/text_files.h" is found there and no
# header of another folder is.
function(voxibar_include_root target scope folder)
  string(REPLACE "/" "_" root_name ${folder})
  set(root ${PROJECT_BINARY_DIR}/include/${root_name})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} ${scope} ${root})
endfunction()

# voxibar_component(TARGET FOLDER [PUBLIC target...] [PRIVATE target...]): a static library
# of FOLDER's *.cc files. Its headers are included as "FOLDER/name.h", by its own files and
# by whoever links it; a file can include only the headers of the components its library
# links (PUBLIC: those its own headers include), so each arrow between components is one
# the build states.
function(voxibar_component target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "PUBLIC;PRIVATE")
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cc)
  add_library(${target} STATIC ${sources})
  voxibar_include_root(${target} PUBLIC ${folder})
  target_link_libraries(${target} PUBLIC ${arg_PUBLIC} PRIVATE voxibar_options ${arg_PRIVATE})
endfunction()
