# Shared build helpers.
include(GoogleTest)

# Every binary carries the project's version, so that it can be read from the file on disk
# without loading it (see platform/win/Version.h).
configure_file(${CMAKE_CURRENT_LIST_DIR}/version_stamp.c.in ${CMAKE_BINARY_DIR}/generated/version_stamp.c @ONLY)
add_library(qbr-version-stamp OBJECT ${CMAKE_BINARY_DIR}/generated/version_stamp.c)
function(qbr_stamp target)
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:qbr-version-stamp>)
endfunction()

# qbr_glob(VAR dir...) collects the C++ sources of the folders, re-globbed on every build.
function(qbr_glob var)
  set(files)
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    list(APPEND files ${found})
  endforeach()
  set(${var} ${files} PARENT_SCOPE)
endfunction()

# qbr_test(name dir LIBS...) builds one GoogleTest executable from the sources of a test folder.
function(qbr_test name dir)
  qbr_glob(srcs ${dir})
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE qbr-test-support ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  if(QBR_TEST_ENVIRONMENT)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 ENVIRONMENT "${QBR_TEST_ENVIRONMENT}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
  endif()
endfunction()

# qbr_embed_resources(target files...) compiles form texts (.dfm) into target: each is registered
# when the binary loads, under the class name of its header (RegisterFormResource). A static
# library's users call QbrEmbeddedResources_<target>() once to keep the registration.
function(qbr_embed_resources target)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  set(files)
  foreach(f ${ARGN})
    get_filename_component(abs ${f} ABSOLUTE)
    list(APPEND files ${abs})
  endforeach()
  string(REPLACE ";" "|" joined "${files}")
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DTARGET=${target} -DFILES=${joined}
            -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/EmbedResources.cmake
    DEPENDS ${files} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/EmbedResources.cmake
    COMMENT "Embedding form resources into ${target}" VERBATIM)
  target_sources(${target} PRIVATE ${out})
  target_link_libraries(${target} PRIVATE qbr-vcl)
endfunction()
