// The page's files, asked for until they come whole. A host that sends no
// length and closes early gives a half file as whole, and the HTTP cache
// keeps it, fresh by its own reckoning. Each file's bytes are checked:
// by the browser against the digest index.html gives for it
// (integrity="…"), or else here against its name, which holds the start of
// their SHA-256 (web/build-site.mjs). A file that fails is asked for once
// more past the HTTP cache, which then holds the whole file. Used by
// main.js, and by mend.js, which is bundled on its own.

// A download whose bytes are not the content its name names: cut short.
export class Incomplete extends Error {
  constructor(url) {
    super(`${url.pathname}: the bytes that came are not the whole file`);
  }
}

// The digest index.html gives for the file at `url`, if any.
function integrityOf(url) {
  return [...document.querySelectorAll("[integrity]")].find((element) => (element.src || element.href) === url.href)?.integrity ?? "";
}

// Whether `bytes`, the file at `url`, are the content its name names.
// Where there is no digest to check with (a page not served over HTTPS or
// from this machine), they are taken as they come.
async function namedContent(bytes, url) {
  const expected = url.pathname.match(/\.([0-9a-f]{12})\.[a-z]+$/)?.[1];
  if (!expected || !crypto.subtle) return true;
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
  return [...digest.slice(0, 6)].map((byte) => byte.toString(16).padStart(2, "0")).join("") === expected;
}

// The bytes of `response`, where they are whole; null where they are not,
// or the body broke off.
async function wholeBody(response, url, integrity) {
  if (!response?.ok) return null;
  const bytes = await response.arrayBuffer().catch(() => null);
  return bytes && (integrity || (await namedContent(bytes, url))) ? bytes : null;
}

// The bytes of the file at `url` whole, and whether that took a second
// fetch past the HTTP cache. Where both fail, the file was cut short if
// bytes come at all (the service worker answers 502 for a file it found
// cut); else the network failed, or the host answered with an error.
async function fetchChecked(url) {
  const integrity = integrityOf(url);
  let failure;
  for (const cache of ["default", "reload"]) {
    const response = await fetch(url, { cache, integrity }).catch((error) => {
      failure = error;
      return null;
    });
    const bytes = await wholeBody(response, url, integrity);
    if (bytes) return { bytes, mended: cache === "reload" };
  }
  const came = await fetch(url, { cache: "force-cache" }).catch(() => null);
  if (came === null) throw failure ?? new TypeError(`${url.pathname}: no answer`);
  if (came.ok || came.statusText === "Incomplete download") throw new Incomplete(url);
  throw new Error(`${url.pathname}: ${came.status} ${came.statusText}`);
}

// The bytes of the file at `url`, once they are known to be whole.
export async function fetchWhole(url) {
  return (await fetchChecked(url)).bytes;
}

// What the file at `url` is, asked for again: "whole" as it is, "mended"
// (whole once asked for past the HTTP cache, which now holds it whole),
// "cut" (cut short even so) or "missing" (it does not come at all).
export async function askedAgain(url) {
  return fetchChecked(url).then(
    ({ mended }) => (mended ? "mended" : "whole"),
    (error) => (error instanceof Incomplete ? "cut" : "missing"),
  );
}
