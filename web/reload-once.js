// Loads the page once more, for a file that came cut short and is whole in
// the HTTP cache now: a module that failed is not taken anew
// by the page that failed it, while the next page takes what the cache now
// holds, checked as ever. A page that is itself such a second load does not
// load again (the file came cut once more), and returns false, for the page
// to say so; a page that plays, or says so, forgets the mark.

const mark = "tumbarelokvinat reloaded";

export function reloadOnce() {
  try {
    if (sessionStorage.getItem(mark) !== null) {
      sessionStorage.removeItem(mark);
      return false;
    }
    sessionStorage.setItem(mark, "");
  } catch {
    return false; // no storage: no way to tell a second load from a first
  }
  location.reload();
  return true;
}

// Only a reload can have been marked: a first visit leaves the storage
// alone, whose first use holds the page up some milliseconds.
export function forgetReload() {
  if (performance.getEntriesByType("navigation")[0]?.type !== "reload") return;
  try {
    sessionStorage.removeItem(mark);
  } catch {
    // Nothing was marked.
  }
}
