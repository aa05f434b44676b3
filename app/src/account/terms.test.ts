import { describe, expect, it } from 'vitest';
import { contractSha256, termsFormProblem, type TermsForm } from './terms';
import { CONTRACTS } from './terms-contract';

const brazil: TermsForm = {
  country: 'BR',
  fullName: 'Ana de Souza',
  document: '529.982.247-25',
  crmv: '',
  phone: '(11) 98765-4321',
  cep: '01310-100',
  address: 'Av. Paulista, 1000',
  city: 'São Paulo',
  state: 'SP',
  accepted: true,
};

const peru: TermsForm = {
  ...brazil,
  country: 'PE',
  document: '20123456789',
  phone: '987 654 32',
  cep: '',
  state: 'Lima',
};

describe('termsFormProblem', () => {
  it.each<[string, Partial<TermsForm>, string | null]>([
    ['a complete Brazilian form', {}, null],
    ['no country, before anything else', { country: '', fullName: '' }, 'Escolha o país.'],
    [
      'name of two letters after trimming',
      { fullName: '  Al  ', document: '' },
      'Preencha o nome completo ou a razão social.',
    ],
    [
      'CPF of repeated digits',
      { document: '111.111.111-11', phone: '' },
      'CPF ou CNPJ inválido. Confira os números.',
    ],
    ['CNPJ with dots, slash and dash', { document: '11.222.333/0001-81' }, null],
    [
      'phone of 9 digits in Brazil',
      { phone: '(11) 9876-543', cep: '' },
      'Preencha o telefone com DDD.',
    ],
    ['phone of 16 digits', { phone: '+55 11 98765-4321 000' }, 'Preencha o telefone com DDD.'],
    ['CEP of 7 digits', { cep: '01310-10', address: '' }, 'O CEP precisa ter 8 números.'],
    ['empty CEP in Brazil', { cep: '' }, 'O CEP precisa ter 8 números.'],
    ['address of spaces', { address: '   ', city: '' }, 'Preencha o endereço.'],
    ['city of one letter', { city: 'X', state: '' }, 'Preencha a cidade.'],
    ['no state in Brazil', { state: '', accepted: false }, 'Escolha o estado (UF).'],
    [
      'acceptance not ticked',
      { accepted: false },
      'Para continuar, marque que leu e aceita o contrato.',
    ],
  ])('Brazil: %s', (_, change, problem) => {
    expect(termsFormProblem({ ...brazil, ...change })).toBe(problem);
  });

  it.each<[string, Partial<TermsForm>, string | null]>([
    ['a complete form without postal code', {}, null],
    ['a document that is no CPF is fine', { document: 'RUC 1' }, null],
    ['document of two characters', { document: ' 12 ' }, 'Preencha o documento.'],
    ['phone of 8 digits is enough', { phone: '9876 5432' }, null],
    ['phone of 7 digits', { phone: '987 6543' }, 'Preencha o telefone com DDD.'],
    ['free-text region left blank', { state: '  ' }, 'Preencha o estado ou a região.'],
  ])('elsewhere: %s', (_, change, problem) => {
    expect(termsFormProblem({ ...peru, ...change })).toBe(problem);
  });
});

describe('contractSha256', () => {
  it('digests the UTF-8 lines of title, section titles and paragraphs', async () => {
    // printf 'Título\nSeção\nParágrafo único' | sha256sum
    await expect(
      contractSha256({
        title: 'Título',
        sections: [{ title: 'Seção', paragraphs: ['Parágrafo único'] }],
      }),
    ).resolves.toBe('e7186d6b7b2fd73f475fbe0879116dc1ac3bd4fa4f8fdce8e508721122c0c48b');
    // printf 'a\nb\nc' | sha256sum
    await expect(
      contractSha256({ title: 'a', sections: [{ title: 'b', paragraphs: ['c'] }] }),
    ).resolves.toBe('ea7fb08b7a2dc4619ffb7c7bb38d95a2047935fa165d71b12efd3852a2e6d0cc');
  });
});

describe('the contract texts', () => {
  it.each(Object.entries(CONTRACTS))('%s has clause 7.7 and no empty part', (_, contract) => {
    expect(contract.sections.length).toBeGreaterThanOrEqual(10);
    for (const s of contract.sections) {
      expect(s.title.trim()).not.toBe('');
      expect(s.paragraphs.length).toBeGreaterThan(0);
      for (const p of s.paragraphs) expect(p.trim()).not.toBe('');
    }
    expect(contract.sections[6]!.paragraphs.some((p) => p.startsWith('7.7 '))).toBe(true);
  });

  it('has the same structure in both languages', () => {
    const shape = (c: (typeof CONTRACTS)['pt']) => c.sections.map((s) => s.paragraphs.length);
    expect(shape(CONTRACTS.es)).toEqual(shape(CONTRACTS.pt));
  });
});
