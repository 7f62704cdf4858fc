// The library's entry points (filled in with the evaluator).
