# Time limits for the tests that take longer than most (read by CTest),
# multiplied as the others are (TEST_TIME_SCALE, filled in at configure time).

# 200,000 screens: about 7 s on a quiet machine, 10 s with sanitizers, 40 s
# seen in a package build beside other work; the test itself waits 5 minutes.
math(EXPR many_visits_limit "300 * @TEST_TIME_SCALE@")
set_tests_properties(process.Pipes.ManyMenuAndHelpVisitsEndNormallyInConstantMemory
                     PROPERTIES TIMEOUT ${many_visits_limit})
