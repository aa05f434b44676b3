// Spanish of the print pages' toolbar, header and signature.
export const es: Record<string, string> = {
  'PDF salvo em {p}': 'PDF guardado en {p}',
  'Não deu para salvar o PDF ({e}). Use "Imprimir" e escolha "Microsoft Print to PDF".':
    'No se pudo guardar el PDF ({e}). Use "Imprimir" y elija "Microsoft Print to PDF".',
  'Não deu para salvar o PDF ({e}). Use "Imprimir" e escolha "Imprimir para arquivo".':
    'No se pudo guardar el PDF ({e}). Use "Imprimir" y elija "Imprimir a un archivo".',
  'Imprimir ou salvar em PDF': 'Imprimir o guardar en PDF',
  'Salvando…': 'Guardando…',
  'Salvar em PDF': 'Guardar en PDF',
  Imprimir: 'Imprimir',
  'Esta página abriu no navegador só para imprimir. Depois de imprimir, feche esta aba: o Zelvana continua aberto no programa, no mesmo lugar.':
    'Esta página se abrió en el navegador solo para imprimir. Después de imprimir, cierre esta pestaña: Zelvana sigue abierto en el programa, en el mismo lugar.',
  'Cabeçalho da clínica': 'Encabezado de la clínica',
  Assinatura: 'Firma',
  'CRMV {n}': 'CRMV {n}',
};
