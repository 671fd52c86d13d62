export function checkScript(path: string, query?: string): Promise<string[]>;
export function checkStylesheet(css: string, query?: string): Promise<string[]>;
