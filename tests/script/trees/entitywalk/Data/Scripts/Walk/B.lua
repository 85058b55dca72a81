print("B")
if gTick == 3 then
    EM_PushEntity("C")
    RE_SetDestruct(true)
    DL_PopActiveEntity()
end
