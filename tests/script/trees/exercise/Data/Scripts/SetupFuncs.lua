LM_AppendMacro("Greet", "Show('macro line 2', '%0')")
