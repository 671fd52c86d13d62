export function floorQuery(): string;
export function floorBrowsers(): string[];
export function buildTargets(browsers?: string[]): string[];
