#pragma once
// The map manager: loads levels (line-art or tiled) from "Data/Maps/",
// keeps the current one and its collision geometry installed for the
// solidity query, runs level changes, warps, shake, overlay and ambient
// darkness, and draws the level and its background packs.

#include <string>

class MapManager {
public:
    MapManager();
    ~MapManager();
    MapManager(const MapManager&) = delete;
    MapManager& operator=(const MapManager&) = delete;

    // Loads "Data/Maps/<name>.clf"; false (after its message) when the level
    // could not be loaded.
    bool LoadMap(const std::string& name);

    // The view zoom the camera sizes its view by, kept within 0.4 to 2.0.
    float GetViewZoom() const { return viewZoom_; }
    void SetViewZoom(float zoom);

private:
    float viewZoom_ = 1.0f;
};
