print("Self")
if gTick == 2 then
    EM_PushEntity("Self")
    RE_SetDestruct(true)
    DL_PopActiveEntity()
end
