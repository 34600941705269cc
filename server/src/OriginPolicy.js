// Which browser pages may use this server. Browsers name the page's origin in the Origin header of
// every WebSocket handshake and cross-site request; programs that are not browsers send none and
// are let through. The list holds exact origins ("http://127.0.0.1:8080"), or "*" for any.

export class OriginPolicy {
  constructor(origins) {
    this.any = origins.includes('*');
    this.allowed = new Set(origins.filter((o) => o !== '*').map((o) => o.toLowerCase()));
  }

  allows(origin) {
    if (origin === undefined || this.any) return true;
    return typeof origin === 'string' && this.allowed.has(origin.toLowerCase());
  }
}
