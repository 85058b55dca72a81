-- Lines: "<tick> shot <type name> <damage>", "<tick> weapon <index>",
-- "<tick> energy <energy>". The newest entity is looked up by id: a buster
-- shot is registered as "PROJ|BrisaShot|<id>".
gTick = (gTick or 0) + 1
local last = EM_GetLastID()
if last ~= gLastId then
    gLastId = last
    local name = "PROJ|BrisaShot|" .. last
    if EM_Exists(name) then
        EM_PushEntity(name)
        print(gTick .. " shot " .. Proj_GetProperty("Description") .. " " .. Proj_GetProperty("Damage"))
        DL_PopActiveEntity()
    end
end
local selected = Player_GetProperty("SelectedWeapon")
if selected ~= gSelected then
    gSelected = selected
    print(gTick .. " weapon " .. selected)
end
if selected >= 0 then
    local energy = Player_GetProperty("WeaponEnergy", selected)
    if energy ~= gEnergy then
        gEnergy = energy
        print(gTick .. " energy " .. energy)
    end
end
