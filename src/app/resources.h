// The resources the program carries inside itself: the dialogs-and-panels XRC, the menus-and-
// tool-bars XRC and the GIF images of tool bars, panel buttons and the about box. A build step
// (res/embed.cmake) turns the files of res/ into a table of bytes; InitXmlResource puts every
// entry into the toolkit's memory file system under "XRC_resource/rvres$<name>" and loads the two
// XRC texts, whose image names ("rvres$gif_new.gif") are relative to their own place there.
#pragma once

#include <cstddef>
#include <span>

namespace rv {

struct EmbeddedResource {
    const char* name; // below kResourcePrefix
    const char* mimeType;
    const unsigned char* data;
    std::size_t size;
};

// Where the resources live in the memory file system ("memory:" + prefix + name).
inline constexpr const char* kResourcePrefix = "XRC_resource/rvres$";
inline constexpr const char* kDialogsXrcName = ".._res_rv_wxglade.xrc";
inline constexpr const char* kMenusXrcName = ".._res_rv_menus.xrc";

// The generated table, in the order of registration.
std::span<const EmbeddedResource> EmbeddedResources();

// "memory:XRC_resource/rvres$<name>".
const char* ResourceUrlPrefix();

} // namespace rv

// Registers the embedded files (installing the memory file system handler when it is not there
// yet) and loads both XRC texts into the global XRC resource object. Called once, after the XRC
// and image handlers are installed and before the first dialog, menu or tool bar is loaded.
// False when an XRC text did not load.
bool InitXmlResource();
