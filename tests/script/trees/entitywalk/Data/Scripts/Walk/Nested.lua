-- Walks of the main list inside the running walk.
EM_PushEntity("Missing")
local missingId = RE_GetID()
DL_PopActiveEntity()
print("Nested", EM_Exists("Self"), EM_Exists("C"), EM_Exists("By ID", EM_GetLastID()), missingId,
      EM_GetAngleBetweenEntities("A", "Nowhere"))
