// `\s` and String#trim cover exactly the white-space and line-terminator set
// a token may carry: ASCII blanks, no-break and ideographic spaces, the byte-order
// mark and the other space separators. toLowerCase ignores the user's locale.
const innerWhiteSpace = /\s+/g;

/** A token's identity: spacing and letter case never make two tokens differ. */
export function tokenKey(token: string): string {
  return token.trim().toLowerCase().replace(innerWhiteSpace, '');
}

/** How a token is stored and drawn: lower case, each run of white space one space. */
export function tokenText(token: string): string {
  return token.trim().toLowerCase().replace(innerWhiteSpace, ' ');
}
