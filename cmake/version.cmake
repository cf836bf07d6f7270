# The version of the packages: that of the latest entry in debian/changelog,
# its one home, read here alone. CMakeLists.txt includes this for project();
# the Makefile and the packaging scripts ask it through packaging/version
# (cmake -P cmake/version.cmake prints it).
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/../debian/changelog" latest_entry LIMIT_COUNT 1)
string(REGEX MATCH "\\(([0-9.]+)\\)" version_in_parentheses "${latest_entry}")
set(CHANGELOG_VERSION "${CMAKE_MATCH_1}")
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${CHANGELOG_VERSION}")
endif()
