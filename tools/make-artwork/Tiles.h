#pragma once

#include <QImage>
#include <QString>

#include <vector>

// One board tile: the picture of one empty square, repeated over the board.
struct BoardTile
{
    QString fileName;
    QImage image;
};

constexpr int TileSize = 50;

std::vector<BoardTile> MakeBoardTiles();
