#pragma once
// Small geometric tests shared by the collision code, zones and the camera.
// World pixels, y growing downwards, single-precision floats.

// left <= px <= right and top <= py <= bottom.
bool PointInRect(float px, float py, float left, float top, float right, float bottom);

// Either rectangle lies wholly inside the other, edges inclusive.
bool RectContainsOther(float l1, float t1, float r1, float b1, float l2, float t2, float r2, float b2);

// `polygon` is a vertex count n followed by n (x, y) pairs, all floats, in
// the winding order level data uses (clockwise on the y-down screen). For
// every edge the direction from the point to the edge's end must lie within
// 180 degrees clockwise of the edge's own direction.
bool PointInConvexPolygon(float px, float py, const float* polygon);

// Distance between (x1, y1) and (x2, y2); the argument order is the
// engine's (both x first).
float Distance(float x1, float x2, float y1, float y2);
