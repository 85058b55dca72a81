#include "world/MapManager.h"

#include <algorithm>

MapManager::MapManager() = default;

MapManager::~MapManager() = default;

bool MapManager::LoadMap(const std::string&) { return false; }

void MapManager::SetViewZoom(float zoom) { viewZoom_ = std::clamp(zoom, 0.4f, 2.0f); }
