#pragma once

#include <QImage>
#include <QString>

// The slider's built-in pictures, drawn by the player itself in the classic
// grey desktop style; olive marks their transparent parts:
// "W95_HTB" 18×17 (two 9×17 thumb states), "W95_HRL" 10×10 (ruler),
// "W95_VTB" 34×9 (two 17×9 thumb states), "W95_VRL" 8×10 (ruler).
namespace BuiltinPictures {

QImage load(const QString& name);
constexpr QRgb kOlive = 0xFF808000;

}  // namespace BuiltinPictures
