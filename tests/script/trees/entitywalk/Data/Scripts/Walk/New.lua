print("New")
