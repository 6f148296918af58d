#pragma once

#include <QImage>
#include <QString>

#include <vector>

// A picture compiled into the program, by its path below the resource folder.
struct ProgramPicture
{
    QString path;
    QImage image;
};

std::vector<ProgramPicture> MakeProgramPictures();
