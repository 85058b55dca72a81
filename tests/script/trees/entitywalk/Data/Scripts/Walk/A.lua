print("A")
