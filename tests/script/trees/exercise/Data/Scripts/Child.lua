Show("child args", LM_GetNumOfArgs(), LM_GetScriptArgument(0), LM_GetScriptArgument(1))
Show("child call stack", LM_GetCallStack(0), LM_GetCallStack(1))
