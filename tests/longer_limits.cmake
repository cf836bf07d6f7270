# Time limits for the tests that take longer than most (read by CTest).

# 200,000 screens, about 7 s, 10 s with sanitizers.
set_tests_properties(process.Pipes.ManyMenuAndHelpVisitsEndNormallyInConstantMemory
                     PROPERTIES TIMEOUT 60)
