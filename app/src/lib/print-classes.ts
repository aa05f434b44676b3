// Print layout differs between engines: Chromium 120+ honours named pages
// with per-fragment sheet margins; older Chromium and Safari need the page
// rule injected.

const A4_NO_MARGIN = '@media print { @page { size: A4; margin: 0; } }';

export function printClassesFor(userAgent: string): { classes: string[]; injectA4Rule: boolean } {
  if (userAgent.includes('Chrome/') || userAgent.includes('Edg/')) {
    const match = /Chrome\/(\d+)/.exec(userAgent);
    const major = match ? Number(match[1]) : undefined;
    if (major !== undefined && major < 120) {
      return { classes: ['print-chromium', 'print-safari'], injectA4Rule: true };
    }
    return { classes: ['print-chromium'], injectA4Rule: false };
  }
  if (userAgent.includes('Safari/') && userAgent.includes('AppleWebKit/')) {
    return { classes: ['print-safari'], injectA4Rule: true };
  }
  return { classes: [], injectA4Rule: false };
}

export function applyPrintClasses(doc: Document = document): void {
  const { classes, injectA4Rule } = printClassesFor(doc.defaultView?.navigator.userAgent ?? '');
  doc.documentElement.classList.add(...classes);
  if (injectA4Rule) {
    const style = doc.createElement('style');
    style.textContent = A4_NO_MARGIN;
    doc.head.appendChild(style);
  }
}
