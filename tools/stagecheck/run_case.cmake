# Runs stagecheck with ARGS (separated by |) and checks its exit status (EXPECT_RC), the
# number of lines it prints (EXPECT_LINES, -1 for any) and its output (EXPECT_REGEX, matched
# against the whole output with the last line end removed).
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND ${TOOL} ${args}
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
message(STATUS "stagecheck ${args}\n--- stdout ---\n${out}--- stderr ---\n${err}--- exit ${rc}")
if(NOT rc STREQUAL "${EXPECT_RC}")
  message(FATAL_ERROR "exit status ${rc}, expected ${EXPECT_RC}")
endif()
string(REGEX MATCHALL "\n" line_ends "${out}")
list(LENGTH line_ends line_count)
if(NOT EXPECT_LINES EQUAL -1 AND NOT line_count EQUAL EXPECT_LINES)
  message(FATAL_ERROR "${line_count} lines, expected ${EXPECT_LINES}")
endif()
string(REGEX REPLACE "\n$" "" out "${out}")
string(REPLACE "\n" " " flat "${out}")
if(NOT "${EXPECT_REGEX}" STREQUAL "" AND NOT flat MATCHES "${EXPECT_REGEX}")
  message(FATAL_ERROR "output does not match: ${EXPECT_REGEX}")
endif()
