#pragma once
// Mavu's own files (images, help, web pages) are found from the program's place. When they are
// not there (a partial or broken install), the windows lack their buttons and badges and help
// and the browser's pages do nothing; the person is told once, at start, instead of guessing.
namespace platform {
class Bundle;
}

namespace shell {

// True when the bundle's resource folder holds the files every window and the browser use.
bool resourcesAreComplete(const platform::Bundle& bundle);
// At start: says so (on the standard error and in an alert that does not wait) when they are not.
void tellWhenResourcesAreMissing();

} // namespace shell
