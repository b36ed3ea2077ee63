'use strict';
// Wrong guesses of short secret codes, counted per requester and per code guessed: typing the same
// wrong code again tells the guesser nothing new, so it counts once. A requester with `allowed`
// different wrong codes in the last `windowMs` is refused until the oldest of them ages out. A
// right code clears nothing, so a code the guesser holds itself cannot reset the count. The table
// is a plain object (requester -> {'#' + code: time}), so it can be kept in a JSON state file.
function makeGuessLimit({ allowed, windowMs, now = Date.now }) {
  const recent = (table, who) => {
    const entry = table[who];
    if (!entry || typeof entry !== 'object') return {};
    const since = now() - windowMs;
    return Object.fromEntries(Object.entries(entry).filter(([, at]) => typeof at === 'number' && at > since));
  };
  return {
    locked(table, who) {
      return Object.keys(recent(table, who)).length >= allowed;
    },
    wrong(table, who, code) {
      const entry = recent(table, who);
      const key = `#${code}`;
      if (!Object.hasOwn(entry, key)) entry[key] = now();
      table[who] = entry;
    },
    // Forgets requesters whose wrong codes have all aged out.
    sweep(table) {
      for (const who of Object.keys(table)) {
        const entry = recent(table, who);
        if (Object.keys(entry).length) table[who] = entry;
        else delete table[who];
      }
    },
  };
}

module.exports = { makeGuessLimit };
