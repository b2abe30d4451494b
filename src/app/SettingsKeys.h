// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLatin1String>

namespace quillmoor {

// Every key of the settings file, in one place: a key read under one spelling and written under
// another would lose the user's choice without a word.
namespace SettingsKeys {

// The window's choices, restored at the next start.
inline constexpr QLatin1String BitRate{"kbps"};
inline constexpr QLatin1String OutputFolder{"Text1"};
inline constexpr QLatin1String SaveToFolder{"Option1"};
inline constexpr QLatin1String SaveBesideOriginal{"Option2"};
inline constexpr QLatin1String KeepFolders{"KeepFolders"};
// Folders last chosen, where the next folder or file dialog opens.
inline constexpr QLatin1String LastAddFolder{"LastAddFolder"};
inline constexpr QLatin1String LastFolder{"LastFolder"};
// Written when the output folder is chosen and read by nothing: kept, as the file has always held it.
inline constexpr QLatin1String LastFolderDot{"LastFolderDot"};
// The extension the folder scan looks for.
inline constexpr QLatin1String Extension{"Extension"};
// Set only by hand in the file: how many files convert at once, what happens to a taken name and
// whether a file already at the chosen rate is encoded again.
inline constexpr QLatin1String Jobs{"Jobs"};
inline constexpr QLatin1String IfExists{"IfExists"};
inline constexpr QLatin1String ReencodeSameRate{"ReencodeSameRate"};
// "True" once the user has asked not to be asked before a run replaces the originals.
inline constexpr QLatin1String ReplaceWithoutAsking{"ReplaceWithoutAsking"};
// The window's inside ("left,top,width,height") and whether it was maximised, when it was last closed.
inline constexpr QLatin1String WindowPlace{"WindowPlace"};
inline constexpr QLatin1String WindowMaximized{"WindowMaximized"};
// The sample files recorded at the first start, scrambled.
inline constexpr QLatin1String Snapshot{"Snapshot"};

} // namespace SettingsKeys

} // namespace quillmoor
