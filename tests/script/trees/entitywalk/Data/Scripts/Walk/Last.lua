print("Last")
