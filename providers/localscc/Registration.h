#pragma once
// Registration of the provider in the machine-wide provider registry (HKEY_LOCAL_MACHINE of the
// environment prefix), for the installer and for tests:
//   Software\Brenwick\Quillbridge\LocalScc               SCCServerName, SCCServerPath
//   Software\SourceCodeControlProvider\InstalledSCCProviders
//                                  "Quillbridge Local Repository" = "Software\Brenwick\Quillbridge\LocalScc"
//   Software\SourceCodeControlProvider                   ProviderRegKey (when made the default)
#include <string>

constexpr const char* kLocalSccRegKey = "Software\\Brenwick\\Quillbridge\\LocalScc";

// Writes the values above; libraryPath is the full path of liblocalscc.so. Raises the registry
// layer's exception when HKEY_LOCAL_MACHINE cannot be written.
void RegisterLocalScc(const std::string& libraryPath, bool makeDefault);
// Removes the provider's key and list entry, and the default when it named this provider.
void UnregisterLocalScc();
