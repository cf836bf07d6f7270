// The page's second script, small and standing alone, for when its first
// (main.js) did not run: a download cut short (a host that sends no length
// and closes early gives a half file as whole, and the HTTP cache keeps
// it), or a script that came whole and failed. Once the page has loaded, it
// runs main.js again, checked, through the page's loading (loading.js),
// which says what it finds; main.js does the same for this script. The
// site's build bundles this file on its own, never sharing a chunk with
// main.js: a shared chunk cut short would stop both.

import { markRan, runWhatDidNotRun } from "./loading.js";

markRan("mend");
runWhatDidNotRun();
