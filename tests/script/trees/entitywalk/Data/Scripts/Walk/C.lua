print("C")
